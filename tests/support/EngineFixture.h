#pragma once
// A headless engine per test, with a virtual clock of 1/60 s frames.
#include <gtest/gtest.h>

#include <memory>

#include "engine/app/Engine.h"
#include "engine/core/Log.h"

namespace testsupport {

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { engine = std::make_unique<engine::Engine>(config); }
    void TearDown() override { engine.reset(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->Frame();
    }
    engine::EngineConfig config;
    std::unique_ptr<engine::Engine> engine;
};

}  // namespace testsupport
