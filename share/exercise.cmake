# The shipped exercises: share/exercises/*.toml become the tree's exercises/.
file(GLOB EXERCISE_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/exercises/*.toml)
foreach(src ${EXERCISE_SOURCES})
  get_filename_component(name ${src} NAME)
  add_custom_command(OUTPUT ${TREE}/exercises/${name}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TREE}/exercises
    COMMAND ${CMAKE_COMMAND} -E copy ${src} ${TREE}/exercises/${name}
    DEPENDS ${src} VERBATIM)
  list(APPEND TREE_OUTPUTS ${TREE}/exercises/${name})
endforeach()
