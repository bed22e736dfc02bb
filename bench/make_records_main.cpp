// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a realistic folder of record files (see make_records.h), for trying the report on
// a school's worth of records:
//
//   make_records FOLDER COUNT [SEED [PUPILS]]

#include "make_records.h"

#include <cstdio>
#include <string>

int main(int argc, char* argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_records FOLDER COUNT [SEED [PUPILS]]\n");
        return 2;
    }
    const std::size_t bytes =
        makeRecords(argv[1], std::stoul(argv[2]), argc > 3 ? static_cast<std::uint32_t>(std::stoul(argv[3])) : 1,
                    argc > 4 ? std::stoi(argv[4]) : kSchoolPupils);
    std::printf("%zu bytes\n", bytes);
    return 0;
}
