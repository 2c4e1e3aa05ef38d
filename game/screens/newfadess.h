#pragma once
// The distance message: every thousand meters beyond the first 250 (the odometer within ten meters
// past the thousand), in green.
#include "game/screens/fadess.h"

namespace game {

class newfadess : public fadess {
public:
    newfadess() { restPosition = {-280, 180}; }
    int WatchedValue() const override;
    bool Holds(int value) const override { return value > 250 && value % 1000 <= 9; }
    int Milestone(int value) const override { return value / 1000 * 1000; }
    int Message(int value, char* out, size_t size) const override;
    engine::Color MessageColor() const override { return engine::Color{0.2f, 0.9f, 0.3f, 1}; }
};

}  // namespace game
