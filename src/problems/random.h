// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <random>

// Source of uniform values in [0, 1).
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual double next() = 0;
};

// The drill's generator: seeded with a number (0..5959 in practice), it gives the
// same sequence for the same seed on every platform and compiler.
class SeededRandom final : public RandomSource {
public:
    explicit SeededRandom(std::uint32_t seed = 0);
    void seed(std::uint32_t seed);
    double next() override; // uniform in [0, 1)

private:
    // The engine gives the same outputs under every standard library; the distributions do not,
    // so the double is made here from the engine's raw outputs.
    std::mt19937 engine_;
};
