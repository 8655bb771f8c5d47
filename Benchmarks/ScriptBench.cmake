cobble_benchmark(ScriptBench DEPS RuntimeNubo ScriptsEngine RuntimeSceneManager RuntimeTransform RuntimeInput)
target_compile_options(ScriptBench PRIVATE -fwrapv -ffp-contract=off -fno-strict-aliasing)
