cobble_benchmark(JobBench DEPS RuntimeJobs)
