# Copies the API description files of folder IN into folder OUT (the other
# plug-ins' as they are), Root.xml without the
# member MEMBER (a self-closing element) of class CLASS in Root.xml, or
# without the whole class when MEMBER is not given (a class holding no other
# class): a description that lacks a node the registration rows name.
file(MAKE_DIRECTORY ${OUT})
# The plug-in list and every other plug-in's description as they are.
file(GLOB descriptions ${IN}/*.xml)
list(FILTER descriptions EXCLUDE REGEX "/Root\\.xml$")
file(COPY ${descriptions} DESTINATION ${OUT})
file(READ ${IN}/Root.xml text)
string(FIND "${text}" "<class Name=\"${CLASS}\"" class_at)
if(class_at EQUAL -1)
  message(FATAL_ERROR "No class ${CLASS} in ${IN}/Root.xml")
endif()
string(SUBSTRING "${text}" 0 ${class_at} head)
string(SUBSTRING "${text}" ${class_at} -1 tail)
if(NOT MEMBER)
  string(FIND "${tail}" "</class>" end_at)
  math(EXPR after_at "${end_at} + 8")
  string(SUBSTRING "${tail}" ${after_at} -1 after)
  file(WRITE ${OUT}/Root.xml "${head}${after}")
  return()
endif()
string(REGEX MATCH "\n[ \t]*<[a-z]+ Name=\"${MEMBER}\"[^>]*/>" member "${tail}")
if(member STREQUAL "")
  message(FATAL_ERROR "No member ${MEMBER} in class ${CLASS}")
endif()
string(FIND "${tail}" "${member}" member_at)
string(LENGTH "${member}" member_length)
string(SUBSTRING "${tail}" 0 ${member_at} before)
math(EXPR after_at "${member_at} + ${member_length}")
string(SUBSTRING "${tail}" ${after_at} -1 after)
file(WRITE ${OUT}/Root.xml "${head}${before}${after}")
