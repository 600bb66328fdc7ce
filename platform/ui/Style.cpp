/*
 * Reads the scale from the current device's DesignPage at each call.
 */
#include "platform/ui/Style.h"

#include "platform/ui/DesignPage.h"

namespace platform::ui::style {

double interfaceScale() { return DesignPage::forCurrentDevice().scale(); }

} // namespace platform::ui::style
