# Appends four zero bytes to PROGRAM (run after each link).
execute_process(COMMAND sh -c "printf '\\000\\000\\000\\000' >> \"$0\"" "${PROGRAM}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cannot append the package trailer to ${PROGRAM}")
endif()
