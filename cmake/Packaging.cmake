# Installation and the Debian package: the program, the batch tool, the desktop entry with its
# icon and file type, and the sample data files.
include(GNUInstallDirs)

if(TARGET vorlane)
  install(TARGETS vorlane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/vorlane.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/vorlane.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/vorlane-gal.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
endif()
install(TARGETS vorlane-analyze RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The report module the batch tool loads for --report, where the tool looks for it.
if(TARGET vorlane-report-module)
  install(TARGETS vorlane-report-module LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/vorlane)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/packaging/vorlane-analyze.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
if(TARGET vorlane)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/vorlane.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
file(GLOB VORLANE_SAMPLE_FILES ${PROJECT_SOURCE_DIR}/samples/*.GAL ${PROJECT_SOURCE_DIR}/samples/*.md)
install(FILES ${VORLANE_SAMPLE_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/vorlane/samples)
# A synthetic series of coils for the series analysis (tools/make_series).
file(GLOB VORLANE_SERIES_FILES ${PROJECT_SOURCE_DIR}/samples/series/*.GAL)
install(FILES ${VORLANE_SERIES_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/vorlane/samples/series)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The guide's pages and pictures, beside the README that links them.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs
        FILES_MATCHING PATTERN "*.md" PATTERN "*.png")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vorlane)
set(CPACK_PACKAGE_VENDOR "Vorlane developers")
set(CPACK_PACKAGE_CONTACT "Vorlane developers <vorlane@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Static light scattering analysis: Mw, Rg and A2 of polymers in dilute solution")
set(CPACK_PACKAGE_DESCRIPTION
    "Vorlane reads a photometer's raw data file, turns the readings into excess Rayleigh ratios, \
extrapolates them to zero angle (Guinier or Debye) and zero concentration, and gives the \
weight-average molecular weight, the radius of gyration and the second virial coefficient, \
with a Zimm plot, a results file and worksheet exports. vorlane-analyze runs the same analysis \
from the command line.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The windows need a Qt platform plugin; the package that brings the X11 one.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# The Python module is built for the system's Python 3 and hands out NumPy arrays.
if(TARGET _vorlane)
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
      "python3 (>= ${Python3_VERSION_MAJOR}.${Python3_VERSION_MINOR}), python3 (<< ${Python3_VERSION_MAJOR}.${Python3_VERSION_MINOR}.99), python3-numpy")
endif()
set(CPACK_STRIP_FILES ON)
include(CPack)
