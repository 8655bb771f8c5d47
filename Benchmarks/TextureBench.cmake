find_package(astcenc CONFIG REQUIRED)
cobble_benchmark(TextureBench DEPS RuntimeImage astcenc::astcenc)
