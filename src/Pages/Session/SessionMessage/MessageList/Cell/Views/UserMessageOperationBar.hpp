#pragma once

#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/BaseMessageOperationBar.hpp"

// The bar under a prompt: only the branch chooser, shown while the prompt has siblings.
class UserMessageOperationBar : public BaseMessageOperationBar {
  public:
    UserMessageOperationBar();
    std::string_view className() const override { return "UserMessageOperationBar"; }

    void update(const std::shared_ptr<AppModels::Message>& message);

  protected:
    void setupLayout() override;
};
