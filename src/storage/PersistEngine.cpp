/*
 * Builds the serial write queue on first use; later calls share it.
 */
#include "src/storage/PersistEngine.hpp"

const Concurrency::ExecutorRef& persistWriteQueue() {
    static const Concurrency::ExecutorRef queue = Concurrency::makeSerialExecutor("PersistWrite");
    return queue;
}
