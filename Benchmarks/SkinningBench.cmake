cobble_benchmark(SkinningBench DEPS RuntimeGraphicsMesh RuntimeJobs Classes PlatformDependentiPhonePlayerEntry PlatformTesting RuntimeCamera PlatformGLES)
# The renderer cases boot the player on the default data set.
add_dependencies(SkinningBench default-data)
cobble_build_path(SkinningBench COBBLE_DEFAULT_DATA Data)
