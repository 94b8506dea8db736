# The project version reaches the programs through one generated header.
set(QUENDRIL_APP_ID org.example.quendril)
set(QUENDRIL_RELEASE_DATE 2001-03-30)
set(QUENDRIL_REPORT_MIME application/x-vexmor-report)
configure_file(${CMAKE_CURRENT_LIST_DIR}/quendrilversion.h.in
               ${PROJECT_BINARY_DIR}/generated/quendrilversion.h @ONLY)
add_library(quendril_version INTERFACE)
target_include_directories(quendril_version INTERFACE ${PROJECT_BINARY_DIR}/generated)
