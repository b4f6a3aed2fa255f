/*
 * Gives each test one TestMode component on the engine clock, with a single RecordingDevices
 * object bound to both device roles so that all device calls land in one ordered list. The devices
 * are bound before the mode is created.
 */
#pragma once
#include <gtest/gtest.h>

#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "tests/play/base/PlayTestKit.h"
#include "tests/support/TestSupport.h"

namespace zimbrel::playtest {

class PlayBaseTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        PlayDevices::Bind(&devices, &devices);
        obj = GameObject::Create("mode");
        mode = obj->AddComponent<TestMode>();
    }
    void TearDown() override {
        // Unbound before the mode is destroyed; devices is a member of the fixture, so the binding
        // must not outlive it.
        PlayDevices::Bind(nullptr, nullptr);
        obj.reset();
        EngineTest::TearDown();
    }
    void Tick(double dt = 0.02) { Engine::Get().Tick(dt); }
    // Frames of 0.02 s until `seconds` of game time have passed.
    void Pump(double seconds) { Engine::Get().Pump(seconds, 0.02); }

    RecordingDevices devices;
    std::shared_ptr<GameObject> obj;
    TestMode* mode = nullptr;
};

}  // namespace zimbrel::playtest
