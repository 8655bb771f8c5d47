# Two deterministic runs of the same level, in fresh processes and in different seconds of the
# wall clock, must draw the same bytes (the README's picture is made this way).
file(MAKE_DIRECTORY ${WORK})
foreach(run 1 2)
  file(REMOVE_RECURSE ${WORK}/home${run})
  file(REMOVE ${WORK}/frame${run}.png)
  execute_process(COMMAND ${PLAYER} --scene Meadow --deterministic --fast --frames 60 --size 640x360 --home ${WORK}/home${run}
                          --screenshot ${WORK}/frame${run}.png
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
  if(NOT status EQUAL 0 OR NOT EXISTS ${WORK}/frame${run}.png)
    message(FATAL_ERROR "deterministic run ${run} exited with '${status}'\n${err}")
  endif()
  if(run EQUAL 1)
    # Whatever is seeded from the wall clock's second differs in the second run.
    execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 1.1)
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/frame1.png ${WORK}/frame2.png RESULT_VARIABLE same)
if(NOT same EQUAL 0)
  message(FATAL_ERROR "two deterministic runs drew different frames: ${WORK}/frame1.png and ${WORK}/frame2.png")
endif()
