# The stream registry of a conversation: its entries, the session's stream operations and the
# clock of their waits. Built into vt_account (src/app), not vt_chat.
set(vt_stream_registry_sources
  ${VT_SOURCE_ROOT}/src/chat/PreSendStream.cpp
  ${VT_SOURCE_ROOT}/src/chat/SessionStream.cpp
  ${VT_SOURCE_ROOT}/src/chat/SessionStreams.cpp
  ${VT_SOURCE_ROOT}/src/chat/StreamBaseInfo.cpp
  ${VT_SOURCE_ROOT}/src/chat/StreamClock.cpp)
