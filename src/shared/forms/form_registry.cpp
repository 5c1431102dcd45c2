/*
 * Holds one registry per process, built on the first Instance call.
 */
#include "shared/forms/form_registry.h"

FormRegistry& FormRegistry::Instance() {
    static FormRegistry registry;
    return registry;
}
