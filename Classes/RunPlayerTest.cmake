# Runs the player for a few frames and checks its exit status, its lifecycle lines on standard
# output and its two lines on standard error; then checks that a bad option exits with 2.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

execute_process(COMMAND ${PLAYER} --frames 5 --deterministic --home ${WORK}/home -some-engine-switch
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cobblecart exited with '${status}'\nstdout:\n${out}\nstderr:\n${err}")
endif()
# The OpenGL ES device prints what it detected (the driver's strings and extension list), which
# depends on the machine's driver; what the scene's scripts log follows it, up to the next
# lifecycle line.
string(REGEX REPLACE "Renderer: [^\n]*\nVendor: +[^\n]*\nVersion: +[^\n]*\nGLES: +[0-9]+\n([^-\n][^\n]*\n|\n)*" ""
       out "${out}")
# The default data set has no boot.config, so the engine says it starts with default values.
set(expected "no boot config - using default values\n \n(Filename:  Line: 111)\n\n-> applicationDidFinishLaunching()\n-> applicationDidBecomeActive()\n-> applicationWillResignActive()\n-> applicationDidEnterBackground()\n-> applicationWillTerminate()\n")
if(NOT out STREQUAL expected)
  message(FATAL_ERROR "unexpected standard output:\n${out}\nexpected:\n${expected}")
endif()
string(REGEX MATCHALL "[^\n]*\n" lines "${err}")
list(LENGTH lines count)
if(NOT count EQUAL 2)
  message(FATAL_ERROR "expected a banner and a summary on standard error, got:\n${err}")
endif()
list(GET lines 0 banner)
list(GET lines 1 summary)
if(NOT banner MATCHES "^cobblecart: headless, 1334x750 pixels at scale 2, 5 frames, stepped clock")
  message(FATAL_ERROR "unexpected banner: ${banner}")
endif()
if(NOT summary MATCHES "^cobblecart: exit 0 after 5 screen refreshes \\(5 frames of the display link\\)")
  message(FATAL_ERROR "unexpected summary: ${summary}")
endif()
if(NOT EXISTS ${WORK}/home/Library/Preferences)
  message(FATAL_ERROR "the home folder was not set up under ${WORK}/home")
endif()

# The last presented frame as PNG: the signature, then the header with width and height (1334 × 750).
execute_process(COMMAND ${PLAYER} --frames 3 --deterministic --home ${WORK}/home --screenshot ${WORK}/last.png
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT status EQUAL 0 OR NOT EXISTS ${WORK}/last.png)
  message(FATAL_ERROR "cobblecart --screenshot exited with '${status}' and wrote no PNG\n${err}")
endif()
file(READ ${WORK}/last.png header LIMIT 24 HEX)
if(NOT header MATCHES "^89504e470d0a1a0a0000000d4948445200000536000002ee")
  message(FATAL_ERROR "the screenshot is not a 1334x750 PNG: ${header}")
endif()
# A screenshot into a folder that does not exist is refused before the first frame.
execute_process(COMMAND ${PLAYER} --frames 1 --home ${WORK}/home --screenshot ${WORK}/no-such-folder/last.png
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT status EQUAL 2 OR NOT err MATCHES "cobblecart: screenshot cannot open ${WORK}/no-such-folder/last.png: the folder ${WORK}/no-such-folder does not exist"
   OR NOT out STREQUAL "" OR err MATCHES "screen refreshes")
  message(FATAL_ERROR "an unwritable screenshot should exit with 2 before any frame and say why; got '${status}'\n${out}\n${err}")
endif()

# The first playable level opened by name after the first scene; a name the data lacks exits with 2.
execute_process(COMMAND ${PLAYER} --frames 10 --deterministic --home ${WORK}/home --scene Meadow --screenshot ${WORK}/level.png
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT status EQUAL 0 OR NOT EXISTS ${WORK}/level.png)
  message(FATAL_ERROR "cobblecart --scene Meadow exited with '${status}'\n${err}")
endif()
execute_process(COMMAND ${PLAYER} --frames 10 --deterministic --home ${WORK}/home --scene Nowhere
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT status EQUAL 2 OR NOT err MATCHES "cobblecart: the data has no scene named 'Nowhere' \\(its scenes: Assets/Scenes/Boot.zizav, ")
  message(FATAL_ERROR "an unknown scene should exit with 2 and say why; got '${status}'\n${err}")
endif()

execute_process(COMMAND ${PLAYER} --frames zero RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT status EQUAL 2 OR NOT err MATCHES "--frames wants a whole number of 1 or more, not 'zero'" OR NOT out STREQUAL "")
  message(FATAL_ERROR "a bad option should exit with 2 and say why; got '${status}'\n${err}")
endif()

# --help prints the usage and runs nothing.
execute_process(COMMAND ${PLAYER} --help RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT status EQUAL 0 OR NOT err MATCHES "^usage: cobblecart \\[--help\\] \\[--frames N\\]" OR NOT out STREQUAL "" OR err MATCHES "screen refreshes")
  message(FATAL_ERROR "--help should print the usage on standard error and exit with 0 before any frame; got '${status}'\n${out}\n${err}")
endif()

# What the player mixed as a WAV file: the RIFF header, then the samples.
execute_process(COMMAND ${PLAYER} --frames 30 --home ${WORK}/home --audio-wav ${WORK}/mixed.wav
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT status EQUAL 0 OR NOT EXISTS ${WORK}/mixed.wav)
  message(FATAL_ERROR "cobblecart --audio-wav exited with '${status}' and wrote no WAV file\n${err}")
endif()
file(READ ${WORK}/mixed.wav header LIMIT 16 HEX)
file(SIZE ${WORK}/mixed.wav size)
if(NOT header MATCHES "^52494646........57415645666d7420" OR size LESS 4140)
  message(FATAL_ERROR "the mixed sound is not a WAV file with samples: ${header}, ${size} bytes")
endif()
# A WAV file into a folder that does not exist is refused before the first frame.
execute_process(COMMAND ${PLAYER} --frames 1 --home ${WORK}/home --audio-wav ${WORK}/no-such-folder/mixed.wav
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT status EQUAL 2 OR NOT err MATCHES "cobblecart: --audio-wav cannot open ${WORK}/no-such-folder/mixed.wav: the folder ${WORK}/no-such-folder does not exist"
   OR NOT out STREQUAL "" OR err MATCHES "screen refreshes")
  message(FATAL_ERROR "an unwritable WAV file should exit with 2 before any frame and say why; got '${status}'\n${out}\n${err}")
endif()

# Damaged data: the player (linked beside a copy of its data folder) says on standard error what
# it could not load and exits with 1; the engine's own lines stay on standard output.
get_filename_component(build ${PLAYER} DIRECTORY)
set(bad ${WORK}/bad)
function(run_on_bad_data file spoil expected)
  file(REMOVE_RECURSE ${bad})
  file(COPY ${build}/Data DESTINATION ${bad})
  file(CREATE_LINK ${PLAYER} ${bad}/cobblecart COPY_ON_ERROR)
  if(spoil STREQUAL "remove")
    file(REMOVE "${bad}/Data/${file}")
  elseif(spoil STREQUAL "truncate")
    execute_process(COMMAND truncate -s 300 "${bad}/Data/${file}")
  else()
    # Bytes at an offset: "at OFFSET".
    string(REPLACE "at " "" offset "${spoil}")
    execute_process(COMMAND sh -c "printf '\\377\\377' | dd of='${bad}/Data/${file}' bs=1 seek=${offset} conv=notrunc status=none")
  endif()
  execute_process(COMMAND ${bad}/cobblecart --frames 20 --deterministic --fast --home ${WORK}/home ${ARGN}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
  if(NOT status EQUAL 1 OR NOT err MATCHES "${expected}" OR err MATCHES "after 20 screen refreshes")
    message(FATAL_ERROR "with ${file} ${spoil} the player should exit with 1 at once and say '${expected}'; got '${status}'\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()
run_on_bad_data(level0 truncate "cobblecart: the scene 'Assets/Scenes/Boot.zizav' could not be loaded: Unknown error occurred while loading 'level0'.")
run_on_bad_data(level0 remove "cobblecart: the scene 'Assets/Scenes/Boot.zizav' could not be loaded: The scene file '${bad}/Data/level0' was not found.")
run_on_bad_data(level2 truncate "cobblecart: the scene 'Assets/Scenes/Meadow.zizav' could not be loaded: " --scene Meadow)
run_on_bad_data("zizav default resources" remove "cobblecart: the engine could not start on its data")
run_on_bad_data("zizav default resources" truncate "cobblecart: the engine could not start on its data")
if(NOT out MATCHES "The built-in resources file '${bad}/Data/zizav default resources' is missing or cannot be read.")
  message(FATAL_ERROR "the engine should name the built-in resources file it could not read:\n${out}")
endif()
# A damaged name in the data's scene list is the data's fault, not the option's.
file(READ ${build}/Data/globalgamemanagers managers HEX)
string(FIND "${managers}" "4d6561646f772e7a697a6176" at) # "Meadow.zizav"
math(EXPR at "${at} / 2")
run_on_bad_data(globalgamemanagers "at ${at}" "cobblecart: the data's list of scenes is missing or damaged, so the scene 'Meadow' cannot be found" --scene Meadow)

# With --metal the device profile has the Metal framework and the player renders with the Metal
# device over the recording stand-in, into the first level and out, with no broken usage rule.
execute_process(COMMAND ${PLAYER} --metal --frames 20 --deterministic --fast --home ${WORK}/home --scene Meadow
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
if(NOT status EQUAL 0 OR NOT out MATCHES "Initializing Metal device caps: Apple A10 GPU\n" OR err MATCHES "Metal usage error"
   OR NOT err MATCHES "cobblecart: exit 0 after 20 screen refreshes")
  message(FATAL_ERROR "cobblecart --metal exited with '${status}'\nstdout:\n${out}\nstderr:\n${err}")
endif()

# From the boot to the main menu no script raises an exception (the engine logs each one with
# its type's name, "...Exception: ..."), whichever object of the first scene wakes first.
file(REMOVE_RECURSE ${WORK}/fresh-home)
execute_process(COMMAND ${PLAYER} --frames 300 --deterministic --fast --home ${WORK}/fresh-home
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 180)
if(NOT status EQUAL 0 OR out MATCHES "Exception: ")
  message(FATAL_ERROR "a first start to the main menu should log no script exception; got '${status}'\nstdout:\n${out}\nstderr:\n${err}")
endif()
