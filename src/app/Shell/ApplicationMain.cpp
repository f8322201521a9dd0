/*
 * Creates the scene, launches the application object with its delegate and then connects the
 * scene. The shorter overload makes the default delegates and forwards to the longer one, and the
 * returned struct shares ownership of all three objects.
 */
#include "src/app/Shell/ApplicationMain.hpp"

#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UIFont.hpp"
#include "platform/uikit/UIWindowScene.hpp"
#include "src/app/Shell/AppDelegate.hpp"
#include "src/app/Shell/SceneDelegate.hpp"

ApplicationMain ApplicationMain::start(AppLaunchOptions launchOptions, const std::vector<std::string>& urls) {
    return start(std::make_shared<AppDelegate>(), std::make_shared<SceneDelegate>(), std::move(launchOptions),
                 urls);
}

ApplicationMain ApplicationMain::start(std::shared_ptr<AppDelegate> appDelegate,
                                       std::shared_ptr<SceneDelegate> sceneDelegate,
                                       AppLaunchOptions launchOptions, const std::vector<std::string>& urls) {
    // Fontconfig's set-up runs beside the launch's own work.
    UIKit::UIFont::prepareFonts();
    // The pointers are moved from here, so the lines below go through main.
    ApplicationMain main{std::move(appDelegate), UIKit::UIWindowScene::make(), std::move(sceneDelegate)};
    // Must precede launch(), as didFinishLaunching reads this member.
    main.appDelegate->launchOptions = std::move(launchOptions);
    auto& application = UIKit::UIApplication::shared();
    application.delegate = main.appDelegate;
    application.launch();
    application.connectedScenes.push_back(main.scene);
    // Comes last, so the scene's screens are built after the launch sequence.
    main.sceneDelegate->willConnect(main.scene, urls);
    return main;
}
