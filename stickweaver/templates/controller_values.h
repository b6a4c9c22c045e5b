#pragma once

namespace sw {

// The fifteen live controller values: triggers and single stick directions in
// 0..1, whole axes and the trigger difference (bt) in -1..1.
struct ControllerReadings {
    float lt = 0.0f;
    float rt = 0.0f;
    float bt = 0.0f;
    float lsup = 0.0f;
    float lsdown = 0.0f;
    float lsleft = 0.0f;
    float lsright = 0.0f;
    float rsup = 0.0f;
    float rsdown = 0.0f;
    float rsleft = 0.0f;
    float rsright = 0.0f;
    float lsud = 0.0f;
    float rsud = 0.0f;
    float lslr = 0.0f;
    float rslr = 0.0f;
};

// Written only by the controller poll; read by substitution and the input log.
extern ControllerReadings ControllerValues;

}  // namespace sw
