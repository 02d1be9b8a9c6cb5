<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>SampleStore</name>
    <message>
        <source>数据库被占用，数据暂存于内存，将自动保存！</source>
        <translation>The database is in use; the data are kept in memory and will be saved automatically!</translation>
    </message>
    <message>
        <source>磁盘空间不足，数据暂存于内存，腾出空间后自动保存！</source>
        <translation>Not enough disk space; the data are kept in memory and will be saved once space is freed!</translation>
    </message>
    <message>
        <source>数据保存失败，数据暂存于内存，将自动重试！</source>
        <translation>Saving failed; the data are kept in memory and will be retried automatically!</translation>
    </message>
    <message>
        <source>数据库文件无法写入（只读、被替换或被删除），数据暂存于内存，请检查数据库文件；退出程序将丢失这些数据！</source>
        <translation>The database file cannot be written (read-only, replaced or deleted); the data are kept in memory. Please check the database file; exiting the program will lose these data!</translation>
    </message>
    <message>
        <source>数据库暂时无法写入，未保存的校准数据将在数据库可用后自动删除！</source>
        <translation>The database cannot be written for now; the unsaved calibration data will be deleted automatically once it can!</translation>
    </message>
    <message>
        <source>未保存的校准数据将在数据库可用后自动删除。</source>
        <translation> The unsaved calibration data will be deleted automatically once the database can be written.</translation>
    </message>
    <message>
        <source>暂存数据已全部保存。</source>
        <translation>All kept data have been saved.</translation>
    </message>
    <message>
        <source>未保存的校准数据已删除。</source>
        <translation>The unsaved calibration data have been deleted.</translation>
    </message>
    <message>
        <source>部分暂存数据被数据库拒绝，未能保存，详见日志。</source>
        <translation>Some kept data were refused by the database and not saved; see the log.</translation>
    </message>
</context>
<context>
    <name>Tool</name>
    <message>
        <source>（训练模式：时间×%1）</source>
        <translation> (training: time ×%1)</translation>
    </message>
    <message>
        <source>训练模式：时间×%1，仅供在模拟器上培训，所存数据不是真实的校准！</source>
        <translation>Training mode: time ×%1, for training on the simulators only; the data stored are no real calibration!</translation>
    </message>
</context>
<context>
    <name>StoredChoices</name>
    <message>
        <source>系统设置-手动备份</source>
        <translation>Settings - manual backup</translation>
    </message>
    <message>
        <source>系统设置-自动备份</source>
        <translation>Settings - automatic backup</translation>
    </message>
    <message>
        <source>系统设置-手动恢复</source>
        <translation>Settings - manual restore</translation>
    </message>
    <message>
        <source>系统设置-修改路径</source>
        <translation>Settings - backup folder</translation>
    </message>
    <message>
        <source>系统设置-公司名称</source>
        <translation>Settings - company name</translation>
    </message>
    <message>
        <source>系统设置-语言切换</source>
        <translation>Settings - language</translation>
    </message>
    <message>
        <source>系统设置-温度单位</source>
        <translation>Settings - temperature unit</translation>
    </message>
    <message>
        <source>系统设置-温度精度</source>
        <translation>Settings - decimals</translation>
    </message>
    <message>
        <source>系统设置-导出格式</source>
        <translation>Settings - export format</translation>
    </message>
    <message>
        <source>PCR设备管理-添加</source>
        <translation>PCR instruments - add</translation>
    </message>
    <message>
        <source>PCR设备管理-修改</source>
        <translation>PCR instruments - modify</translation>
    </message>
    <message>
        <source>PCR设备管理-删除</source>
        <translation>PCR instruments - delete</translation>
    </message>
    <message>
        <source>PCR设备管理-查看</source>
        <translation>PCR instruments - view</translation>
    </message>
    <message>
        <source>测温仪管理-添加</source>
        <translation>Measuring instruments - add</translation>
    </message>
    <message>
        <source>测温仪管理-修改</source>
        <translation>Measuring instruments - modify</translation>
    </message>
    <message>
        <source>测温仪管理-删除</source>
        <translation>Measuring instruments - delete</translation>
    </message>
    <message>
        <source>测温仪管理-查看</source>
        <translation>Measuring instruments - view</translation>
    </message>
    <message>
        <source>测温仪管理-通信设置</source>
        <translation>Measuring instruments - connection</translation>
    </message>
    <message>
        <source>探头文件管理-添加</source>
        <translation>Probe files - add</translation>
    </message>
    <message>
        <source>探头文件管理-删除</source>
        <translation>Probe files - delete</translation>
    </message>
    <message>
        <source>探头文件管理-查看</source>
        <translation>Probe files - view</translation>
    </message>
    <message>
        <source>循环文件管理-添加</source>
        <translation>Cycle files - add</translation>
    </message>
    <message>
        <source>循环文件管理-删除</source>
        <translation>Cycle files - delete</translation>
    </message>
    <message>
        <source>循环文件管理-查看</source>
        <translation>Cycle files - view</translation>
    </message>
    <message>
        <source>布点图管理-添加</source>
        <translation>Placement maps - add</translation>
    </message>
    <message>
        <source>布点图管理-删除</source>
        <translation>Placement maps - delete</translation>
    </message>
    <message>
        <source>布点图管理-查看</source>
        <translation>Placement maps - view</translation>
    </message>
    <message>
        <source>设备校准-校准</source>
        <translation>Calibration - calibrate</translation>
    </message>
    <message>
        <source>设备校准-数据删除</source>
        <translation>Calibration - delete data</translation>
    </message>
    <message>
        <source>数据导出-校准报告</source>
        <translation>Data export - certificate</translation>
    </message>
    <message>
        <source>数据导出-校准记录</source>
        <translation>Data export - calibration record</translation>
    </message>
    <message>
        <source>数据导出-原始记录</source>
        <translation>Data export - raw data</translation>
    </message>
    <message>
        <source>用户管理-添加</source>
        <translation>Users - add</translation>
    </message>
    <message>
        <source>用户管理-修改</source>
        <translation>Users - modify</translation>
    </message>
    <message>
        <source>用户管理-删除</source>
        <translation>Users - delete</translation>
    </message>
    <message>
        <source>用户管理-登录</source>
        <translation>Users - login</translation>
    </message>
    <message>
        <source>审计日志-下载</source>
        <translation>Audit log - download</translation>
    </message>
</context>
</TS>
