#include "Tessel/lang/Object.h"

namespace lang
{

Object::~Object() = default;

void Object::claim()
{
    CountBlock* block = m_block.load();
    if (block)
    {
        block->strong.fetch_add(1);
        return;
    }
    auto* fresh = new CountBlock;
    CountBlock* expected = nullptr;
    if (m_block.compare_exchange_strong(expected, fresh))
        return;
    // Another thread installed its block first: share that one.
    delete fresh;
    expected->strong.fetch_add(1);
}

void Object::addReference()
{
    m_block.load()->strong.fetch_add(1);
}

void Object::release()
{
    CountBlock* block = m_block.load();
    if (block->strong.fetch_sub(1) != 1)
        return;
    delete this;
    // The block outlives the object; its weak count stands for the object itself.
    if (block->weak.fetch_sub(1) == 1)
        delete block;
}

int32_t Object::referenceCount() const
{
    CountBlock* block = m_block.load();
    return block ? block->strong.load() : 0;
}

} // namespace lang
