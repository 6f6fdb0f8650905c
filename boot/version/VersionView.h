#pragma once

#include "foundation/utility/Singleton.h"
#include "ui/panel/APanelBase.h"

// The launcher's start-up screen, registered as "uiview_version". So far only the panel itself:
// a film panel, so that showing it closes nothing and the registry never pause-hides it.
class VersionView : public APanelBase {
public:
    VersionView();

    static VersionView& Instance() { return Singleton<VersionView>::Instance(); }
};
