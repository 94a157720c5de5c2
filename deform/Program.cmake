# The program and its deformer factory. Included from the top level after
# every library, since the factory constructs the deformers of methods/.
set(VZ_DEFORM_DIR ${CMAKE_CURRENT_LIST_DIR})

# The factory: shared by the program, its tests and command-line tools.
add_library(vezevadez_app STATIC ${VZ_DEFORM_DIR}/VezEvadez.cpp)
target_include_directories(vezevadez_app PUBLIC ${VZ_DEFORM_DIR})
target_link_libraries(vezevadez_app PUBLIC deform PRIVATE methods)

add_executable(vezevadez ${VZ_DEFORM_DIR}/VezEvadezMain.cpp)
target_link_libraries(vezevadez PRIVATE vezevadez_app linalg)
# Beside the deformer library, where the README and scripts look for it.
set_target_properties(vezevadez PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/deform)
