cobble_benchmark(GISolverBench DEPS PlatformGI)
