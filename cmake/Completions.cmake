# Writes the completion scripts that brennicsetup-cli prints for bash, zsh and fish.
# usage: cmake -DCLI=path/to/brennicsetup-cli -DOUT_DIR=folder -P Completions.cmake
file(MAKE_DIRECTORY ${OUT_DIR})
foreach(pair "bash;brennicsetup-cli" "zsh;_brennicsetup-cli" "fish;brennicsetup-cli.fish")
  list(GET pair 0 shell)
  list(GET pair 1 name)
  execute_process(COMMAND ${CLI} completions ${shell}
    OUTPUT_FILE ${OUT_DIR}/${name}
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${CLI} completions ${shell} failed: ${status}")
  endif()
endforeach()
