#include "replaceablework.h"

#include "admission.h"
#include "networkthread.h"

void ReplaceableWork::replace()
{
    // Marked in the network thread, after every request asked before it in this thread and before
    // every one asked after: a newer load's first request finds the load it replaced marked.
    NetworkThread::post([self = shared_from_this()](NetworkRequests &requests) {
        self->m_replaced = true;
        requests.admission().reconsider();
    });
}
