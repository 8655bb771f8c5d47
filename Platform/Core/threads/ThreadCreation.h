#pragma once

#include <pthread.h>

namespace plat
{
// Quality-of-service classes of the phone's scheduler; Linux has none, so the class set on the
// creation attributes is recorded and reported back to the new thread.
enum QosClass
{
    kQosClassUnspecified = 0x00,
    kQosClassBackground = 0x09,
    kQosClassUtility = 0x11,
    kQosClassDefault = 0x15,
    kQosClassUserInitiated = 0x19,
    kQosClassUserInteractive = 0x21,
};

// Records a class on thread attributes ("pthread_attr_set_qos_class_np" of the symbol
// registry). Answers 0, or EINVAL for a null attribute or an unknown class.
int ThreadAttrSetQosClass(pthread_attr_t* attr, int qosClass, int relativePriority);

// pthread_create that carries the class recorded on attr (if any) to the new thread and
// forgets the thread's name when it ends. Answers pthread_create's result.
int CreateThread(pthread_t* thread, pthread_attr_t* attr, void* (*routine)(void*), void* arg);

// The class the calling thread was created with; kQosClassUnspecified when none.
int GetCurrentThreadQosClass();
}
