#include "platform/Display.h"

#include <algorithm>

void GameDisplay::Finalize() {
    if (!initialized_) return;
    initialized_ = false;
    if (OnFinalize) OnFinalize();
}

void GameDisplay::SetSurfaceSize(int width, int height) {
    Surface.SetSize(std::max(width, 1), std::max(height, 1));
}

std::vector<std::string> GameDisplay::OptionNames() const {
    static constexpr std::pair<DisplayOption, const char*> kNames[] = {
        {doFullScreen, "doFullScreen"},   {doAllowReboot, "doAllowReboot"},
        {doWaitVBlank, "doWaitVBlank"},   {doAllowPalette256, "doAllowPalette256"},
        {doStretch, "doStretch"},         {doCenter, "doCenter"},
        {doHardware, "doHardware"},       {doSelectDriver, "doSelectDriver"},
    };
    std::vector<std::string> names;
    for (const auto& [option, name] : kNames)
        if (Options & option) names.emplace_back(name);
    return names;
}
