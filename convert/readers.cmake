# The readers of the outside recipe formats: bytes in, SourceRecipes out.
# Core only, no widget code.
add_library(cookorum_convert_readers STATIC
  ${CMAKE_CURRENT_LIST_DIR}/source_recipe.h
  ${CMAKE_CURRENT_LIST_DIR}/readers.h
  ${CMAKE_CURRENT_LIST_DIR}/text_lines.h
  ${CMAKE_CURRENT_LIST_DIR}/text_lines.cpp
  ${CMAKE_CURRENT_LIST_DIR}/encoding.cpp
  ${CMAKE_CURRENT_LIST_DIR}/detect.cpp
  ${CMAKE_CURRENT_LIST_DIR}/read_mealmaster.cpp
  ${CMAKE_CURRENT_LIST_DIR}/read_mastercook.cpp
  ${CMAKE_CURRENT_LIST_DIR}/read_jsonld.cpp
  ${CMAKE_CURRENT_LIST_DIR}/read_clipboard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/read_csv.cpp)
target_include_directories(cookorum_convert_readers PUBLIC ${CMAKE_CURRENT_LIST_DIR} ${PROJECT_SOURCE_DIR})
target_link_libraries(cookorum_convert_readers PUBLIC cookorum_core Qt6::Core)
