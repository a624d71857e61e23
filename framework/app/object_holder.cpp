/*
 * The holder owns its object through a unique pointer and copies it by asking the class recorded
 * for the source for a fresh object, then letting that object's Copy fill it.
 */
#include "framework/app/object_holder.h"

const QBX_RuntimeClass *QBX_CObject::RuntimeClass()
{
    return QBX_RuntimeClassOf<QBX_CObject>("QBX_CObject");
}

void QBX_CObject::Copy(const QBX_CObject &) { }

QBX_ObjectHolder::QBX_ObjectHolder()
    : m_class(QBX_CObject::RuntimeClass())
{
}

QBX_ObjectHolder::QBX_ObjectHolder(const QBX_ObjectHolder &other)
    : QBX_ObjectHolder()
{
    CopyFrom(other);
}

QBX_ObjectHolder &QBX_ObjectHolder::operator=(const QBX_ObjectHolder &other)
{
    if (this != &other)
        CopyFrom(other);
    return *this;
}

QBX_ObjectHolder::~QBX_ObjectHolder() = default;

void QBX_ObjectHolder::Create(const QBX_RuntimeClass *runtimeClass)
{
    m_class = runtimeClass;
    // A null class, or one without a create function, leaves the holder empty but still records
    // the class.
    m_object = runtimeClass && runtimeClass->create ? runtimeClass->create() : nullptr;
}

void QBX_ObjectHolder::CopyFrom(const QBX_ObjectHolder &other)
{
    if (this == &other)
        return;
    // Releasing first means an empty source leaves this holder empty too.
    m_object.reset();
    if (!other.m_object)
        return;
    m_class = other.m_class;
    m_object = m_class && m_class->create ? m_class->create() : nullptr;
    if (m_object)
        m_object->Copy(*other.m_object);
}
