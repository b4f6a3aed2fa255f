#pragma once
// The app's four scenes (build index = ESceneType).
//
// Scene 0, the boot scene, carries the boot object "Zimbrel" with the boot
// content updater (UpdateManager), its version label, the progress label
// "Lb_Text" and the camera with its mask panel; the updater attaches the
// root component there once the content is in place. Every scene carries
// the UI root (tagged "CameraRoot") under which screens are placed.
namespace zimbrel {

// Registers the builders of scenes 0 to 3 with the engine.
void RegisterAppScenes();

}  // namespace zimbrel
