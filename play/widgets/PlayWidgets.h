#pragma once
// Template readers of the play widgets, registered once by the composition
// root: "ComUkMeasure" (fields "BeatLine", "refdic", "fireFx") and
// "ComUkChordContanor" (field "airballChord"), each a path from the
// template root.
namespace zimbrel {

void RegisterPlayWidgetTemplates();

}  // namespace zimbrel
