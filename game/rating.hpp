// The six rating bands of a final score.
#pragma once

#include <string_view>

namespace zv::game {

struct RatingBand {
    int number;               // 1 to 6
    std::string_view message; // the first band message
};

// Tested from band 1 down; the lower bound belongs to the band.
constexpr RatingBand rating_band(float score) {
    if (score < -170) {
        return {1, "   NO TIENES NI IDEA DE CINE"};
    }
    if (score < -100) {
        return {2, "   TU IDEA SOBRE CINE ES MUY ESCASA"};
    }
    if (score < 50) {
        return {3, "   ENTIENDES ALGO PERO MUY POCO DE CINE"};
    }
    if (score < 130) {
        return {4, "   TIENES ALGUNAS IDEAS SOBRE CINE"};
    }
    if (score < 140) {
        return {5, "   SABES MUCHO SOBRE CINE"};
    }
    return {6, "   TU SABES MUCHO MAS DE CINE QUE YO"};
}

inline constexpr std::string_view top_band_second_message =
    "    TE FELICITO, ACABAS DE CONSEGUIR LA MAXIMA PUNTUACION";

} // namespace zv::game
