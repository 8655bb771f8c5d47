cobble_benchmark(MathBench DEPS RuntimeMath)
