#pragma once

// Whether the capture screen fits the filmed face into the frame's opening.
namespace FaceFitSetting {

// The user defaults key of the choice made on the capture screen.
inline constexpr const char *kDefaultsKey = "faceFit";

// The "face-fit" setting when it is given ("on" or "off"), else the choice last made on the
// capture screen; on until one is made.
bool isOn();
// Remembers a choice made on the capture screen.
void remember(bool on);

} // namespace FaceFitSetting
