/* validmanager: the media family (included by validmanager.h). */
#ifndef VALIDMANAGER_VM_MEDIA_H
#define VALIDMANAGER_VM_MEDIA_H

#endif
