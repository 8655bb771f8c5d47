find_package(nlohmann_json 3 REQUIRED)
cobble_benchmark(JsonBench DEPS TesselUtil nlohmann_json::nlohmann_json)
