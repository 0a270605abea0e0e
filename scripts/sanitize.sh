#!/usr/bin/env bash
# Builds the engine's tests with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-sanitize/ and runs them: a write past a buffer fails here even where it happens not
# to crash. Expects what scripts/build.sh installs.
set -euo pipefail
cd "$(dirname "$0")/.."
mkdir -p build-sanitize
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DZEILWERK_BUILD_WINDOW=OFF -DZEILWERK_BUILD_BENCHMARKS=OFF \
    -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer" \
    > build-sanitize/configure.log
cmake --build build-sanitize --target generation_tests
build-sanitize/tests/generation_tests --gtest_brief=1
