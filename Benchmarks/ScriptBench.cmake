cobble_benchmark(ScriptBench DEPS RuntimeNubo ScriptsEngine RuntimeSceneManager RuntimeTransform RuntimeInput)
# The plain loop must make real virtual calls: without this the compiler guesses the one
# override, inlines it and the loop measures increments, not calls.
target_compile_options(ScriptBench PRIVATE -fwrapv -ffp-contract=off -fno-strict-aliasing -fno-devirtualize-speculatively)
