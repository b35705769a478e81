# cmake --install <build> --prefix <prefix>: the program, its desktop entry, MIME types and icon,
# and the read-only help pages and examples under <prefix>/share/qelmarin.
include(GNUInstallDirs)
install(TARGETS qelmarin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES "${PROJECT_SOURCE_DIR}/data/qelmarin-dispersion-suite.desktop"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES "${PROJECT_SOURCE_DIR}/data/qelmarin-dispersion-suite.xml"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES "${PROJECT_SOURCE_DIR}/data/qelmarin.svg"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(DIRECTORY "${PROJECT_SOURCE_DIR}/src/platform/gui/help/"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/qelmarin/help)
install(DIRECTORY "${PROJECT_SOURCE_DIR}/examples/"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/qelmarin/examples)
