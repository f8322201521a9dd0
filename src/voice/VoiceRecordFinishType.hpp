#pragma once

// Why a recording is finished. On the wire done and timeout are "done", the others "cancel".
enum class VoiceRecordFinishType { error, done, timeout, interrupted, cancel };
