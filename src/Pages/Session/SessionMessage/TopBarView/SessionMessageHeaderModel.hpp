#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/combine/AnyCancellable.hpp"
#include "src/Pages/Session/SessionMessage/TopBarView/SessionMessageTopBarSource.hpp"
#include "src/app/Account/ModelConfig.hpp"
#include "src/foundation/CurrentValuePublished.hpp"

// What the title of the chat page's top bar shows, and whether it takes touches. Both top bars
// read it. Main thread only.
class SessionMessageHeaderModel : public std::enable_shared_from_this<SessionMessageHeaderModel> {
  public:
    using ConfigRef = std::shared_ptr<AppModels::ModelConfig>;
    using Configs = std::vector<ConfigRef>;

    class HeaderState {
      public:
        // An empty new chat: the account's whole catalogue and the model it will use.
        struct New {
            Configs configs;
            ConfigRef current;
        };
        // An existing conversation; modelName is a second line.
        struct Session {
            std::string title;
            std::optional<std::string> modelName;
        };
        // Share selection: the selected messages divided by two.
        struct Share {
            std::int64_t messagePair = 0;
        };
        // A read-only shared conversation.
        struct SharePreview {};
        using Value = std::variant<New, Session, Share, SharePreview>;

        HeaderState(Value value) : value_(std::move(value)) {}
        static HeaderState makeNew(Configs configs, ConfigRef current) {
            return HeaderState(New{std::move(configs), std::move(current)});
        }
        static HeaderState makeSession(std::string title,
                                       std::optional<std::string> modelName = std::nullopt) {
            return HeaderState(Session{std::move(title), std::move(modelName)});
        }
        static HeaderState makeShare(std::int64_t messagePair) { return HeaderState(Share{messagePair}); }
        static HeaderState makeSharePreview() { return HeaderState(SharePreview{}); }

        const Value& value() const { return value_; }
        const New* asNew() const { return std::get_if<New>(&value_); }
        const Session* asSession() const { return std::get_if<Session>(&value_); }
        const Share* asShare() const { return std::get_if<Share>(&value_); }
        bool isSharePreview() const { return std::holds_alternative<SharePreview>(value_); }

        // The title line, shared by both title views.
        std::string title() const;
        // The new-chat state's catalogue offers a model menu (two switchable models or more).
        bool showsModelMenu() const;

        // New: catalogues equal by value, current the same instance. Session: title and model name.
        friend bool operator==(const HeaderState& lhs, const HeaderState& rhs);

      private:
        Value value_;
    };

    // Installs the subscriptions, so state and isDisabled are right when it returns.
    static std::shared_ptr<SessionMessageHeaderModel> make(SessionMessageTopBarSource source);
    explicit SessionMessageHeaderModel(SessionMessageTopBarSource source);
    SessionMessageHeaderModel(const SessionMessageHeaderModel&) = delete;
    SessionMessageHeaderModel& operator=(const SessionMessageHeaderModel&) = delete;

    CurrentValuePublished<HeaderState> state{HeaderState::makeNew({}, AppModels::ModelConfig::makeDefault())};
    CurrentValuePublished<bool> isDisabled{false};
    const SessionMessageTopBarSource& source() const { return source_; }

    // Recomputes the state and publishes it when it differs.
    void updateState();
    // A model chosen from the menu: the title switches at once, then the account's service is told.
    // Nothing without an account.
    void select(const ConfigRef& config);

    static Configs enabledConfigs(const Configs& configs);
    static Configs switchableConfigs(const Configs& configs);

  private:
    void bind();
    HeaderState computeState() const;
    static bool disabledFor(AppModels::Session::ChatState chatState, const HeaderState& state);

    SessionMessageTopBarSource source_;
    Combine::Cancellables cancellables_;
};
