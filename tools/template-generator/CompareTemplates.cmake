# Runs the generator into ACTUAL and compares every picture with the committed one in EXPECTED.
file(REMOVE_RECURSE ${ACTUAL})
execute_process(COMMAND ${GENERATOR} ${ACTUAL} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "template-generator failed: ${result}")
endif()
foreach(name experience d0 d1 d2 d3 d4 d5 d6 d7 d8 d9)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${EXPECTED}/${name}.png ${ACTUAL}/${name}.png
    RESULT_VARIABLE different)
  if(different)
    message(FATAL_ERROR "${name}.png differs from what the generator makes")
  endif()
endforeach()
