cobble_benchmark(ArchiveBench DEPS RuntimeArchive lz4)
