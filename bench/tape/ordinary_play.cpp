#include "ordinary_play.h"

#include <algorithm>
#include <cstdlib>
#include <random>

namespace {

// Every choice is made from the generator's raw numbers, which the standard
// fixes, so every library gives the same frames.
class Dice {
public:
    explicit Dice(std::uint32_t seed) : engine_(seed) {}
    // A whole number from low to high.
    int between(int low, int high) {
        const auto span = static_cast<std::uint32_t>(high - low + 1);
        return low + static_cast<int>(engine_() % span);
    }
    bool chance(int percent) { return between(1, 100) <= percent; }

private:
    std::mt19937 engine_;
};

std::int16_t axis(int value) {
    return static_cast<std::int16_t>(std::clamp(value, -32768, 32767));
}

std::uint8_t trigger(int value) {
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

// One value that moves toward a target at a limited speed and then rests there.
struct Glide {
    int value = 0;
    int target = 0;
    int speed = 1;
    void step() { value += std::clamp(target - value, -speed, speed); }
    bool arrived() const { return value == target; }
};

}  // namespace

std::vector<tape::Frame> ordinaryPlay(std::size_t frames, std::uint32_t seed) {
    Dice dice(seed);
    Glide steerX;
    Glide steerY;
    Glide throttle{255, 255, 60};
    Glide brake;
    Glide cameraX{-812, -812, 1};
    Glide cameraY{1030, 1030, 1};
    int steerHold = 0;
    int throttleHold = 0;
    int brakeHold = 0;
    int cameraHold = 600;
    std::vector<tape::Frame> tape;
    tape.reserve(frames);
    while (tape.size() < frames) {
        // Steering: a new position every 0.1 to 1.5 seconds, reached in 3
        // to 20 frames.
        if (steerX.arrived() && steerY.arrived() && --steerHold <= 0) {
            steerX.target =
                dice.chance(20) ? dice.between(-32768, 32767) : dice.between(-20000, 20000);
            steerY.target = dice.between(-3000, 24000);
            steerX.speed =
                std::max(1, std::abs(steerX.target - steerX.value) / dice.between(3, 20));
            steerY.speed =
                std::max(1, std::abs(steerY.target - steerY.value) / dice.between(3, 20));
            steerHold = dice.between(12, 180);
        }
        // Throttle: held for 1 to 5 seconds, let go for 0.3 to 2.
        if (throttle.arrived() && --throttleHold <= 0) {
            const bool down = throttle.value == 0;
            throttle.target = down ? 255 : (dice.chance(70) ? 0 : dice.between(90, 200));
            throttle.speed = dice.between(30, 90);
            throttleHold = down ? dice.between(120, 600) : dice.between(36, 240);
        }
        // Brake: a press of 0.2 to 1 second every 3 to 8 seconds.
        if (brake.arrived() && --brakeHold <= 0) {
            const bool pressing = brake.value == 0;
            brake.target = pressing ? dice.between(100, 255) : 0;
            brake.speed = dice.between(20, 60);
            brakeHold = pressing ? dice.between(24, 120) : dice.between(360, 960);
        }
        // Camera: a flick to the side every 4 to 10 seconds, back to rest.
        if (cameraX.arrived() && cameraY.arrived() && --cameraHold <= 0) {
            const bool atRest = cameraX.value == -812;
            cameraX.target = atRest ? (dice.chance(50) ? 32767 : -32768) : -812;
            cameraY.target = atRest ? dice.between(-6000, 6000) : 1030;
            cameraX.speed = 9000;
            cameraY.speed = 2000;
            cameraHold = atRest ? dice.between(36, 120) : dice.between(480, 1200);
        }
        for (Glide* glide : {&steerX, &steerY, &throttle, &brake, &cameraX, &cameraY}) {
            glide->step();
        }
        // A thumb on a stick is never quite still: a few units of jitter.
        const bool thumbOnStick = std::abs(steerX.value) > 3000 || std::abs(steerY.value) > 3000;
        const int jitterX = thumbOnStick && dice.chance(60) ? dice.between(-4, 4) : 0;
        const int jitterY = thumbOnStick && dice.chance(60) ? dice.between(-4, 4) : 0;
        tape.push_back(tape::PadReading{trigger(brake.value), trigger(throttle.value),
                                        axis(steerX.value + jitterX), axis(steerY.value + jitterY),
                                        axis(cameraX.value), axis(cameraY.value)});
    }
    return tape;
}
