cobble_benchmark(BindingBench DEPS ScriptsBinding mlnBinding mln)
