cobble_benchmark(BackendJsonBench DEPS ScriptsGame TesselUtil)
target_compile_options(BackendJsonBench PRIVATE -fwrapv -ffp-contract=off -fno-strict-aliasing)
