#pragma once

#include <array>
#include <string_view>

// Arithmetic words as command-line evaluation hands them to the evaluator:
// variables already written as four-decimal numbers, '~' already turned into
// '-'. Each means the same to muparser as to stickweaver, so none starts a
// power with a minus sign (muparser reads '-0.5^2' as -(0.5^2)) or chains two
// '^' (muparser groups those from the right).
inline constexpr std::array<std::string_view, 12> kArithmeticWords = {
    "0.5000*2",                    // boost_power lt*2
    "1+0.5020*2",                  // boost_power 1+lt*2
    "90+(0.2500*20)",              // cl_camera_fov 90 + (lsud * 20)
    "250+50*0.3000^2",             // cl_camera_distance 250 + 50 * rsud^2
    "1+0.7500*0.5",                // sv_soccar_gamespeed 1 + rt * 0.5
    "(1+0.2500-0.5000)*1.5",       // ball_scale (1 + rt - lt) * 1.5
    "2*(-0.2000+1)/2",             // throttle_curve 2(rslr + 1)/2
    "2^-1.0000",                   // steer_sensitivity 2^lslr, stick fully left
    "-0.5000*90",                  // camera_swivel rslr*90
    "0.7500-0.2500-0.1250",        // rt - lt - lsdown
    "(0.5020+0.2510)/(1+0.1000)",  // (lt + rt) / (1 + lsup)
    "1.5*(1+0.2500-0.5020)",       // 1.5(1 + rt - lt)
};
