# The Linux back end's own pieces, tested without a display: the picture
# loader on pictures written at test time, the painter on frames in memory,
# the text engine, and the search for programs.
target_sources(splashlaunch_unit_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/linux_test_pictures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/linux_picture_loader_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/linux_scene_painter_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_caption_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/linux_x_input_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/linux_process_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/readme_items_test.cpp
)
target_link_libraries(splashlaunch_unit_tests PRIVATE splashlaunch_linux)
# The README is read where it lies in the source tree.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/readme_items_test.cpp PROPERTIES
  COMPILE_DEFINITIONS SPLASHLAUNCH_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
