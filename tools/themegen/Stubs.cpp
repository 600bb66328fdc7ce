/*
 * Supplies five themes that carry only a name, and one short test loop as music for whatever
 * number is asked. romanceTheme is also defined in Romance.cpp, so a program can link only one of
 * the two.
 */
#include "tools/themegen/Design.h"
#include "tools/art/Synth.h"
namespace themegen {
ThemeDesign romanceTheme() { ThemeDesign t; t.name = QStringLiteral("浪漫主题"); return t; }
ThemeDesign filmTheme() { ThemeDesign t; t.name = QStringLiteral("电影主题"); return t; }
ThemeDesign cartoonTheme() { ThemeDesign t; t.name = QStringLiteral("小2B主题"); return t; }
ThemeDesign literaryTheme() { ThemeDesign t; t.name = QStringLiteral("文艺主题"); return t; }
ThemeDesign campusTheme() { ThemeDesign t; t.name = QStringLiteral("快乐北传"); return t; }
std::vector<MusicDesign> themeMusic(int) {
  // The plucked notes climb 60, 62, 64, 66, 68 and start over, above one held chord.
  return {{QStringLiteral("测试"), [] { art::LoopMixer m(120, 4, 6); for (int b = 0; b < 24; ++b) m.add(art::Voice::Pluck, b, 1, 60 + (b % 5) * 2); m.chord(art::Voice::Pad, 0, 24, {48, 55, 64}); return m.render(); }}};
}
}
