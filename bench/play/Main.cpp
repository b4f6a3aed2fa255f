// The play benchmarks: one program for every file of this folder.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
