# SPDX-FileCopyrightText: 2026 The ミルテカ developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The version, maintainer and date of the programs and their packages are those of the newest
# entry of packaging/changelog:
# "miruteka (1.0.0) ..." and " -- Name <address>  Sun, 13 Dec 2026 09:00:00 +0000". The project
# packages itself, so the package is a native one: its version has no Debian revision.
set(changelog_file ${PROJECT_SOURCE_DIR}/packaging/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${changelog_file})
file(STRINGS ${changelog_file} newest LIMIT_COUNT 1 ENCODING UTF-8)
file(STRINGS ${changelog_file} signed REGEX "^ -- " LIMIT_COUNT 1 ENCODING UTF-8)
if(NOT newest MATCHES "^${PROJECT_NAME} \\(([0-9.]+)\\)")
  message(FATAL_ERROR "packaging/changelog: its first line does not name ${PROJECT_NAME} (version)")
endif()
set(MIRUTEKA_VERSION ${CMAKE_MATCH_1})
if(NOT signed MATCHES "^ -- (.+ <[^>]+>)  [A-Za-z]+, ([0-9]+) ([A-Za-z]+) ([0-9]+) ")
  message(FATAL_ERROR "packaging/changelog: its newest entry has no signature line")
endif()
set(MIRUTEKA_MAINTAINER "${CMAKE_MATCH_1}")
set(day ${CMAKE_MATCH_2})
set(year ${CMAKE_MATCH_4})
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND months ${CMAKE_MATCH_3} month)
math(EXPR month "${month} + 1")
string(REGEX REPLACE "^([0-9])$" "0\\1" month ${month})
string(REGEX REPLACE "^([0-9])$" "0\\1" day ${day})
set(MIRUTEKA_RELEASE_DATE "${year}-${month}-${day}")
