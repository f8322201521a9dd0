/*
 * Derives a single header state from share mode, the session and the account's model service, and
 * publishes it for the title views. The subscriptions set up in bind ignore the value they receive
 * and call updateState, which recomputes everything through computeState and drops results equal
 * to the current state. A second chain combines the chat state with the published state to keep
 * isDisabled current. A menu choice takes a shorter path: select writes the state itself before it
 * tells the service.
 */
#include "src/Pages/Session/SessionMessage/TopBarView/SessionMessageHeaderModel.hpp"

#include "platform/foundation/Bundle.hpp"
#include "src/app/Account/AccountManager.hpp"
#include "src/app/Account/ModelConfigService.hpp"
#include "src/foundation/LocalizedFormat.hpp"

namespace {

// Position matters: the same models in another order count as a different catalogue. Shared
// instances, or two nulls, match without a value comparison, and a null against a model is a
// difference.
bool sameCatalogue(const SessionMessageHeaderModel::Configs& lhs,
                   const SessionMessageHeaderModel::Configs& rhs) {
    if (lhs.size() != rhs.size()) return false;
    for (std::size_t i = 0; i < lhs.size(); ++i) {
        if (lhs[i] == rhs[i]) continue;
        if (!lhs[i] || !rhs[i] || !(*lhs[i] == *rhs[i])) return false;
    }
    return true;
}

}  // namespace

std::string SessionMessageHeaderModel::HeaderState::title() const {
    if (const auto* state = asNew()) {
        // A fallback model (rebuilt from the settings) has no name: the new chat's own title then.
        if (enabledConfigs(state->configs).size() < 2 || !state->current || state->current->name.empty())
            return Foundation::localizedString("sessionInitTitle");
        return state->current->name;
    }
    if (const auto* state = asSession()) return state->title;
    if (const auto* state = asShare()) {
        return state->messagePair == 1 ? LocalizedFormat::shareSelectCount(1)
                                       : LocalizedFormat::shareSelectCountPlural(state->messagePair);
    }
    return {};
}

// Counts switchable models, while title() counts enabled ones: with two enabled and one
// switchable, the title can name the current model yet offers no menu.
bool SessionMessageHeaderModel::HeaderState::showsModelMenu() const {
    const auto* state = asNew();
    return state && switchableConfigs(state->configs).size() >= 2;
}

bool operator==(const SessionMessageHeaderModel::HeaderState& lhs,
                const SessionMessageHeaderModel::HeaderState& rhs) {
    using HeaderState = SessionMessageHeaderModel::HeaderState;
    // Once the indexes match, both sides hold the same alternative, so the rhs accessors below can
    // be dereferenced without a null check.
    if (lhs.value().index() != rhs.value().index()) return false;
    if (const auto* a = lhs.asNew()) {
        const auto* b = rhs.asNew();
        return a->current == b->current && sameCatalogue(a->configs, b->configs);
    }
    if (const auto* a = lhs.asSession()) {
        const auto* b = rhs.asSession();
        return a->title == b->title && a->modelName == b->modelName;
    }
    if (const auto* a = lhs.asShare()) return a->messagePair == rhs.asShare()->messagePair;
    // Stops the build when an alternative is added, since the fall-through would call any two
    // values of it equal.
    static_assert(std::variant_size_v<HeaderState::Value> == 4);
    return true;  // both sharePreview
}

std::shared_ptr<SessionMessageHeaderModel> SessionMessageHeaderModel::make(
    SessionMessageTopBarSource source) {
    // The subscriptions need weak_from_this, which is empty until a shared_ptr owns the model, so
    // bind runs after construction and not in the constructor.
    auto model = std::make_shared<SessionMessageHeaderModel>(std::move(source));
    model->bind();
    return model;
}

SessionMessageHeaderModel::SessionMessageHeaderModel(SessionMessageTopBarSource source)
    : source_(std::move(source)) {}

void SessionMessageHeaderModel::bind() {
    // The model owns these subscriptions; a strong capture would keep it alive through its own
    // cancellables.
    const std::weak_ptr<SessionMessageHeaderModel> weak = weak_from_this();
    const auto update = [weak](const auto&) {
        if (const auto self = weak.lock()) self->updateState();
    };
    auto& accounts = AccountManager::shared();
    cancellables_.push_back(accounts.modelConfigListPublisher().sink(update));
    cancellables_.push_back(accounts.currentModelConfigPublisher().sink(update));
    cancellables_.push_back(source_.shareMessageCountChange.sink(update));
    cancellables_.push_back(source_.isInShareMode.publisher().removeDuplicates().sink(update));
    cancellables_.push_back(source_.sessionTitle.publisher().sink(update));

    cancellables_.push_back(source_.chatState.publisher()
                                .combineLatest(state.publisher())
                                .map([](const std::pair<AppModels::Session::ChatState, HeaderState>& pair) {
                                    return disabledFor(pair.first, pair.second);
                                })
                                .sink([weak](bool disabled) {
                                    if (const auto self = weak.lock()) self->isDisabled = disabled;
                                }));
}

bool SessionMessageHeaderModel::disabledFor(AppModels::Session::ChatState chatState,
                                            const HeaderState& state) {
    const bool creating = chatState == AppModels::Session::ChatState::creating;
    if (state.asSession()) return creating;
    // An empty catalogue leaves the new-chat title enabled even while creating; with one or more
    // entries it is disabled. Both share states stay enabled.
    if (const auto* newChat = state.asNew()) return creating && !newChat->configs.empty();
    return false;
}

SessionMessageHeaderModel::HeaderState SessionMessageHeaderModel::computeState() const {
    const auto session = source_.currentSession ? source_.currentSession() : nullptr;
    // Share mode wins over the session's type, and without a session the count is 0.
    if (source_.isInShareMode.wrappedValue()) {
        std::int64_t selected = 0;
        if (session) {
            for (const auto& message : session->currentPathMessages()) {
                if (message && message->clientStatus.isShareSelected) ++selected;
            }
        }
        // Integer division rounds down: 5 selected messages give 2, and a single one gives 0.
        return HeaderState::makeShare(selected / 2);
    }
    // No session counts as a new chat, so the page has a title before a conversation exists.
    const auto type = session ? session->type : AppModels::SessionType::new_;
    if (type == AppModels::SessionType::new_) {
        if (const auto context = AccountManager::shared().accountContext().wrappedValue();
            context && context->modelConfigService) {
            return HeaderState::makeNew(context->modelConfigService->modelConfig.wrappedValue(),
                                        context->modelConfigService->current.wrappedValue());
        }
        // Without an account service the catalogue is empty, which makes title() fall back to the
        // localized new-chat title.
        return HeaderState::makeNew({}, AppModels::ModelConfig::makeDefault());
    }
    if (type == AppModels::SessionType::sharePreview) return HeaderState::makeSharePreview();
    const auto title = session->title.wrappedValue();
    if (title && !title->empty()) return HeaderState::makeSession(*title);
    return HeaderState::makeSession(Foundation::localizedString("sessionInitTitle"));
}

void SessionMessageHeaderModel::updateState() {
    auto next = computeState();
    if (next == state.wrappedValue()) return;
    state = next;
}

// Writing the state first changes the title without waiting for the service. When the service
// publishes, updateState reads its current model; as that is compared by instance, an equal copy
// still counts as a change. The session and share mode are not consulted here.
void SessionMessageHeaderModel::select(const ConfigRef& config) {
    if (!config) return;
    const auto context = AccountManager::shared().accountContext().wrappedValue();
    if (!context || !context->modelConfigService) return;
    state = HeaderState::makeNew(context->modelConfigService->modelConfig.wrappedValue(), config);
    context->modelConfigService->select(*config);
}

SessionMessageHeaderModel::Configs SessionMessageHeaderModel::enabledConfigs(const Configs& configs) {
    Configs out;
    for (const auto& config : configs) {
        if (config && config->enable) out.push_back(config);
    }
    return out;
}

// Keeps catalogue order, which becomes the menu's order, and yields a subset of enabledConfigs,
// because a disabled model is dropped even if switchable.
SessionMessageHeaderModel::Configs SessionMessageHeaderModel::switchableConfigs(const Configs& configs) {
    Configs out;
    for (const auto& config : configs) {
        if (config && config->enable && config->switchable) out.push_back(config);
    }
    return out;
}
