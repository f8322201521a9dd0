/*
 * Hands the splash image to the base image view at construction.
 */
#include "src/Pages/Login/Views/LogoView.hpp"

#include "src/foundation/ImageAssets.hpp"

LogoView::LogoView() : UIKit::UIImageView(Asset::TopLevel::splash().image()) {}
