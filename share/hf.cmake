# The HF radiotelephone's installation data: data/ITU.dat from the real ITU channel table and
# snd/2182.snd, the two-tone radiotelephone alarm signal (a WAV file).
add_custom_command(OUTPUT ${TREE}/data/ITU.dat
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TREE}/data
  COMMAND make_itu ${CMAKE_CURRENT_LIST_DIR}/data/itu.csv ${TREE}/data/ITU.dat
  DEPENDS make_itu ${CMAKE_CURRENT_LIST_DIR}/data/itu.csv
  COMMENT "Building the ITU channel table" VERBATIM)
add_custom_command(OUTPUT ${TREE}/snd/2182.snd
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TREE}/snd
  COMMAND make_alarm ${TREE}/snd/2182.snd
  DEPENDS make_alarm
  COMMENT "Making the 2182 kHz alarm sound" VERBATIM)
list(APPEND TREE_OUTPUTS ${TREE}/data/ITU.dat ${TREE}/snd/2182.snd)
